/*
 * Holds the application's colours, sizes and font rules as data, with a thin layer that publishes
 * them to QML. ThemeData pairs each public field with a constant property of the same name, and
 * the field initialisers are where the values are set. AppTheme hands the one shared instance to
 * QML through its `dark` property and to C++ as a const reference. The properties have no change
 * signal, so a value altered after a binding has read it would not reach the screen.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough, since the header only passes pointers to these engines.
class QQmlEngine;
class QJSEngine;

// The application's only theme: every colour and text style the screens take, readable from C++
// (`AppTheme::dark()`) and from QML (`AppTheme.dark.<name>`).
class ThemeData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The theme is built once by AppTheme")
  Q_PROPERTY(QString brightness MEMBER brightness CONSTANT)
  Q_PROPERTY(QColor screenBackground MEMBER screenBackground CONSTANT)
  Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
  Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
  Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
  Q_PROPERTY(QColor error MEMBER error CONSTANT)
  Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
  Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
  Q_PROPERTY(QColor background MEMBER background CONSTANT)
  Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
  Q_PROPERTY(QColor titleBarBackground MEMBER titleBarBackground CONSTANT)
  Q_PROPERTY(QColor titleBarForeground MEMBER titleBarForeground CONSTANT)
  Q_PROPERTY(int titleBarElevation MEMBER titleBarElevation CONSTANT)
  Q_PROPERTY(bool titleBarCenterTitle MEMBER titleBarCenterTitle CONSTANT)
  Q_PROPERTY(QColor titleBarTextColor MEMBER titleBarTextColor CONSTANT)
  Q_PROPERTY(int titleBarTextSize MEMBER titleBarTextSize CONSTANT)
  Q_PROPERTY(int titleBarTextWeight MEMBER titleBarTextWeight CONSTANT)
  Q_PROPERTY(QColor headlineLargeColor MEMBER headlineLargeColor CONSTANT)
  Q_PROPERTY(int headlineLargeSize MEMBER headlineLargeSize CONSTANT)
  Q_PROPERTY(int headlineLargeWeight MEMBER headlineLargeWeight CONSTANT)
  Q_PROPERTY(QColor headlineMediumColor MEMBER headlineMediumColor CONSTANT)
  Q_PROPERTY(int headlineMediumSize MEMBER headlineMediumSize CONSTANT)
  Q_PROPERTY(int headlineMediumWeight MEMBER headlineMediumWeight CONSTANT)
  Q_PROPERTY(QColor headlineSmallColor MEMBER headlineSmallColor CONSTANT)
  Q_PROPERTY(int headlineSmallSize MEMBER headlineSmallSize CONSTANT)
  Q_PROPERTY(int headlineSmallWeight MEMBER headlineSmallWeight CONSTANT)
  Q_PROPERTY(QColor bodyLargeColor MEMBER bodyLargeColor CONSTANT)
  Q_PROPERTY(int bodyLargeSize MEMBER bodyLargeSize CONSTANT)
  Q_PROPERTY(QColor bodyMediumColor MEMBER bodyMediumColor CONSTANT)
  Q_PROPERTY(int bodyMediumSize MEMBER bodyMediumSize CONSTANT)
  Q_PROPERTY(QColor filledButtonBackground MEMBER filledButtonBackground CONSTANT)
  Q_PROPERTY(QColor filledButtonLabel MEMBER filledButtonLabel CONSTANT)
  Q_PROPERTY(QColor outlinedButtonBorder MEMBER outlinedButtonBorder CONSTANT)
  Q_PROPERTY(int outlinedButtonBorderWidth MEMBER outlinedButtonBorderWidth CONSTANT)
  Q_PROPERTY(QColor outlinedButtonLabel MEMBER outlinedButtonLabel CONSTANT)
  Q_PROPERTY(int buttonMinHeight MEMBER buttonMinHeight CONSTANT)
  Q_PROPERTY(int buttonRadius MEMBER buttonRadius CONSTANT)
  Q_PROPERTY(int buttonElevation MEMBER buttonElevation CONSTANT)
  Q_PROPERTY(int buttonLabelSize MEMBER buttonLabelSize CONSTANT)
  Q_PROPERTY(int buttonLabelWeight MEMBER buttonLabelWeight CONSTANT)
  Q_PROPERTY(QColor textFieldFill MEMBER textFieldFill CONSTANT)
  Q_PROPERTY(QColor textFieldHint MEMBER textFieldHint CONSTANT)
  Q_PROPERTY(QColor textFieldFloatingLabel MEMBER textFieldFloatingLabel CONSTANT)
  Q_PROPERTY(QColor textFieldBorder MEMBER textFieldBorder CONSTANT)
  Q_PROPERTY(QColor textFieldFocusedBorder MEMBER textFieldFocusedBorder CONSTANT)
  Q_PROPERTY(int textFieldBorderWidth MEMBER textFieldBorderWidth CONSTANT)
  Q_PROPERTY(int textFieldRadius MEMBER textFieldRadius CONSTANT)
  Q_PROPERTY(bool textFieldDense MEMBER textFieldDense CONSTANT)
  Q_PROPERTY(QColor chipBackground MEMBER chipBackground CONSTANT)
  Q_PROPERTY(QColor chipDisabledBackground MEMBER chipDisabledBackground CONSTANT)
  Q_PROPERTY(QColor chipSelected MEMBER chipSelected CONSTANT)
  Q_PROPERTY(QColor chipSecondarySelected MEMBER chipSecondarySelected CONSTANT)
  Q_PROPERTY(int chipPaddingHorizontal MEMBER chipPaddingHorizontal CONSTANT)
  Q_PROPERTY(int chipPaddingVertical MEMBER chipPaddingVertical CONSTANT)
  Q_PROPERTY(int chipRadius MEMBER chipRadius CONSTANT)
  Q_PROPERTY(QColor chipBorder MEMBER chipBorder CONSTANT)
  Q_PROPERTY(int chipBorderWidth MEMBER chipBorderWidth CONSTANT)
  Q_PROPERTY(QColor chipLabel MEMBER chipLabel CONSTANT)
  Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
  Q_PROPERTY(QColor lightBlue MEMBER lightBlue CONSTANT)
  Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
  Q_PROPERTY(QColor hairline MEMBER hairline CONSTANT)
  Q_PROPERTY(QColor pageBackground MEMBER pageBackground CONSTANT)
  Q_PROPERTY(QColor raisedSurface MEMBER raisedSurface CONSTANT)
  Q_PROPERTY(QColor lightButtonFace MEMBER lightButtonFace CONSTANT)
  Q_PROPERTY(QColor destructive MEMBER destructive CONSTANT)
  Q_PROPERTY(QColor online MEMBER online CONSTANT)
  Q_PROPERTY(int cornerRadius MEMBER cornerRadius CONSTANT)

public:
  // Only forwards the parent; the values come from the initialisers below. A field added there
  // stays invisible to QML until it gets its own Q_PROPERTY line above.
  explicit ThemeData(QObject *parent = nullptr) : QObject(parent) {}

  // A label for readers of the theme: no code in this class chooses colours by it.
  QString brightness = QStringLiteral("dark");
  // QColor with three arguments is fully opaque. The same colour is written out again for
  // titleBarBackground and pageBackground, so changing one leaves the other two behind.
  QColor screenBackground = QColor(0x2F, 0x2E, 0x33);
  QColor primary = QColor(Qt::white);
  QColor onPrimary = QColor(Qt::black);
  // This blue returns in textFieldFocusedBorder, chipSelected, chipSecondarySelected and accent.
  // They are separate literals and have to be edited together to stay matched.
  QColor secondary = QColor(0x3A, 0x51, 0x99);
  QColor onSecondary = QColor(Qt::black);
  // Not the same red as destructive further down; changing one does not affect the other.
  QColor error = QColor(0xCF, 0x66, 0x79);
  QColor onError = QColor(Qt::black);
  // Shared by value with textFieldFill, both chip backgrounds and raisedSurface, so a field or
  // chip placed on this surface is set apart by its border, not its fill.
  QColor surface = QColor(0x23, 0x22, 0x29);
  QColor onSurface = QColor(Qt::white);
  // Darker than screenBackground and pageBackground, so it cannot stand in for either of them
  // without a visible change.
  QColor background = QColor(0x12, 0x12, 0x12);
  QColor onBackground = QColor(Qt::white);
  // Equal to screenBackground; together with the zero elevation below, the bar merges with the
  // screen under it.
  QColor titleBarBackground = QColor(0x2F, 0x2E, 0x33);
  QColor titleBarForeground = QColor(Qt::white);
  int titleBarElevation = 0;
  bool titleBarCenterTitle = true;
  QColor titleBarTextColor = QColor(Qt::white);
  int titleBarTextSize = 20;
  // Weights use the scale of QFont::Weight in Qt 6, where 600 is DemiBold and 700 is Bold.
  int titleBarTextWeight = 600;
  QColor headlineLargeColor = QColor(Qt::white);
  // The headline sizes fall from 34 through 28 to 18, which puts the title bar's 20 between the
  // medium and the small one.
  int headlineLargeSize = 34;
  int headlineLargeWeight = 700;
  QColor headlineMediumColor = QColor(Qt::white);
  int headlineMediumSize = 28;
  int headlineMediumWeight = 600;
  QColor headlineSmallColor = QColor(Qt::white);
  int headlineSmallSize = 18;
  int headlineSmallWeight = 600;
  // Neither body style has a weight field, unlike the headlines, so the weight is left to the font
  // in use.
  QColor bodyLargeColor = QColor(Qt::white);
  int bodyLargeSize = 16;
  // The same grey is repeated in textFieldFloatingLabel and muted.
  QColor bodyMediumColor = QColor(0xA7, 0xAA, 0xA3);
  // Equal to the pixel size in AppTheme::defaultFont(), which sets its own 14 and does not read
  // this field.
  int bodyMediumSize = 14;
  // Light face with a black label, the reverse of the white text used on the dark surfaces.
  // lightButtonFace repeats this colour.
  QColor filledButtonBackground = QColor(0xD5, 0xD6, 0xD2);
  QColor filledButtonLabel = QColor(Qt::black);
  // The common line colour: textFieldBorder, chipBorder and hairline carry the same value.
  QColor outlinedButtonBorder = QColor(0x47, 0x46, 0x4D);
  int outlinedButtonBorderWidth = 1;
  QColor outlinedButtonLabel = QColor(Qt::white);
  int buttonMinHeight = 56;
  // The radius of 14 is repeated for text fields, chips and cornerRadius, each as its own number.
  int buttonRadius = 14;
  int buttonElevation = 0;
  int buttonLabelSize = 16;
  int buttonLabelWeight = 600;
  QColor textFieldFill = QColor(0x23, 0x22, 0x29);
  // fromRgba reads the number as alpha, red, green, blue, so this is white at alpha 0x61, which is
  // 97 of 255 or about 38 percent. Building the colour with QColor(QRgb) would ignore the alpha
  // and give solid white.
  QColor textFieldHint = QColor::fromRgba(0x61FFFFFF);
  QColor textFieldFloatingLabel = QColor(0xA7, 0xAA, 0xA3);
  QColor textFieldBorder = QColor(0x47, 0x46, 0x4D);
  QColor textFieldFocusedBorder = QColor(0x3A, 0x51, 0x99);
  // One width serves both the normal and the focused border; between the two only the colour
  // fields differ.
  int textFieldBorderWidth = 1;
  int textFieldRadius = 14;
  bool textFieldDense = false;
  QColor chipBackground = QColor(0x23, 0x22, 0x29);
  // The same as chipBackground, kept as a field of its own so that the disabled look can change
  // separately.
  QColor chipDisabledBackground = QColor(0x23, 0x22, 0x29);
  QColor chipSelected = QColor(0x3A, 0x51, 0x99);
  QColor chipSecondarySelected = QColor(0x3A, 0x51, 0x99);
  int chipPaddingHorizontal = 10;
  int chipPaddingVertical = 8;
  int chipRadius = 14;
  QColor chipBorder = QColor(0x47, 0x46, 0x4D);
  int chipBorderWidth = 1;
  QColor chipLabel = QColor(Qt::white);
  QColor accent = QColor(0x3A, 0x51, 0x99);
  QColor lightBlue = QColor(0x78, 0xCC, 0xFF);
  QColor muted = QColor(0xA7, 0xAA, 0xA3);
  QColor hairline = QColor(0x47, 0x46, 0x4D);
  QColor pageBackground = QColor(0x2F, 0x2E, 0x33);
  QColor raisedSurface = QColor(0x23, 0x22, 0x29);
  QColor lightButtonFace = QColor(0xD5, 0xD6, 0xD2);
  QColor destructive = QColor(0xFF, 0x5C, 0x5C);
  QColor online = QColor(0x43, 0xC2, 0x6B);
  int cornerRadius = 14;
};

class AppTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(ThemeData *dark READ darkTheme CONSTANT)

public:
  // Built on first use and shared by the whole process.
  static const ThemeData &dark();
  // The interface font: Roboto (installed with the application's packages), falling back to the
  // system's sans-serif face, 14 px.
  static QFont defaultFont();
  // Ignores both arguments and returns the same object on each call.
  static AppTheme *create(QQmlEngine *, QJSEngine *);

  // A text's line box for a line height given as a factor of its font size (1.35 at 15 px is a
  // 20.25 px box), whatever the font's own line spacing is.
  Q_INVOKABLE static qreal lineHeight(qreal pixelSize, qreal factor);
  // How far the first line's glyphs sit below the top of its box: the box's extra height goes
  // above and below the glyphs in the ratio of the font's ascent to its descent.
  Q_INVOKABLE static qreal leadingAbove(const QFont &font, qreal factor);

  // Gives the object behind dark() as a non-const pointer, the form a QML object property needs.
  // C++ code that writes through it changes the theme for the whole process, without any signal.
  ThemeData *darkTheme() const;

private:
  using QObject::QObject;
};

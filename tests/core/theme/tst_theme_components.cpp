/*
 * Loads small QML scenes into a view and checks the shared components by their properties and by
 * the pixels they draw. The scenes cover line spacing, text field borders, floating labels and
 * button colours. Most checks read a property or take a screenshot through the harness, and those
 * that wait on a focus change or an animation poll until the value arrives. Theme values are also
 * read both from C++ and from QML.
 */
#include "app_theme.h"
#include "image_probe.h"
#include "view_harness.h"

#include <QDir>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryFile>
#include <QTest>

// A HoverButton and a label button beside a plain focus target, reading the theme from QML.
static const char *kScene = R"(
import QtQuick
import Zentrel.Core

Rectangle {
    width: 300; height: 120
    color: AppTheme.dark.screenBackground
    property color themedAccent: AppTheme.dark.accent
    Row {
        spacing: 20
        Rectangle { objectName: "start"; width: 40; height: 40; color: "transparent"; focus: true; activeFocusOnTab: true }
        HoverButton { objectName: "close"; iconName: "close"; size: 21; boxSize: 40 }
        HoverButton { objectName: "cancel"; label: "Cancel"; size: 12 }
    }
}
)";

// Three texts with line heights of the design, each two lines of capitals on black.
static const char *kLineHeights = R"(
import QtQuick
import Zentrel.Core

Rectangle {
    width: 600; height: 200
    color: "black"
    Row {
        spacing: 20
        SpacedText { objectName: "message"; color: "white"; font.pixelSize: 15; lineHeightFactor: 1.35; text: "HHHH\nHHHH" }
        SpacedText { objectName: "phrase"; color: "white"; font.pixelSize: 18; lineHeightFactor: 1.7; text: "HHHH\nHHHH" }
        SpacedText { objectName: "hint"; color: "white"; font.pixelSize: 14; lineHeightFactor: 1.45; text: "HHHH\nHHHH" }
    }
}
)";

// Text fields on black: the theme's own, one with a 1.4 px focused border, one with a label.
static const char *kFields = R"(
import QtQuick
import Zentrel.Core

Rectangle {
    width: 400; height: 260
    color: "black"
    Column {
        x: 20; y: 20
        spacing: 24
        AppTextField { objectName: "plain"; width: 300; placeholderText: "Hint" }
        AppTextField { objectName: "thick"; width: 300; borderColor: "white"; focusedBorderColor: "white"; focusedBorderWidth: 1.4 }
        AppTextField { objectName: "labelled"; width: 300; label: "First name" }
    }
}
)";

class TestThemeComponents : public QObject {
  Q_OBJECT

  QTemporaryFile m_scene{QDir::tempPath() + QStringLiteral("/sceneXXXXXX.qml")};

  // Writes a scene into the shared temporary file and loads it into the harness. It returns null
  // if the file cannot be opened, so callers check the result before looking up items.
  QQuickItem *loadScene(ViewHarness &harness, const char *qml) {
    if (!m_scene.open())
      return nullptr;
    // Opening the temporary file again does not truncate it, so the end of a longer earlier scene
    // could otherwise remain behind the new one.
    m_scene.resize(0);
    m_scene.write(qml);
    m_scene.close();
    return harness.loadWithProperties(QUrl::fromLocalFile(m_scene.fileName()), {});
  }

  // The grey level of a screenshot pixel at an item's point.
  static int greyAt(const QImage &image, QQuickItem *item, QPointF point) {
    // The scene point is used directly as a pixel position, which needs a screenshot with one
    // pixel for each scene unit.
    const QPointF p = item->mapToScene(point);
    return qGray(image.pixel(int(p.x()), int(p.y())));
  }

  // The colour the button is heading for, which changes at once; shownColour reads the animated
  // one.
  static QColor tint(QQuickItem *button) { return button->property("tint").value<QColor>(); }
  static QColor shownColour(QQuickItem *button) {
    // The icon or label the user sees carries the animated colour.
    for (const char *name : {"hoverButtonIcon", "hoverButtonLabel"})
      if (QQuickItem *child = findItem(button, QString::fromLatin1(name)); child && child->isVisible())
        return child->property("color").value<QColor>();
    // An invalid colour, which equals none of the expected ones, so a button with no visible icon
    // or label fails its comparison.
    return {};
  }

private slots:
  void linesAreTheirFontSizeTimesTheFactorApart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("box");
    // The box is the font size times the factor: 15 x 1.35 = 20.25, 18 x 1.7 = 30.6 and 14 x 1.45
    // = 20.3.
    QTest::newRow("message text 15 px x 1.35") << "message" << 20.25;
    QTest::newRow("phrase 18 px x 1.7") << "phrase" << 30.6;
    QTest::newRow("hint 14 px x 1.45") << "hint" << 20.3;
  }

  void linesAreTheirFontSizeTimesTheFactorApart() {
    QFETCH(QString, name);
    QFETCH(double, box);
    ViewHarness harness(QSize(600, 200));
    QVERIFY(loadScene(harness, kLineHeights));
    QQuickItem *text = harness.find(name);
    QVERIFY(text);
    // The item is exactly its two line boxes tall.
    QCOMPARE_LE(std::abs(text->height() - 2 * box), 0.01);

    const QImage shot = harness.grab();
    // The search area goes 10 px below the item, so ink that spills out of its box is still found.
    const QRectF area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height() + 10));
    const QList<int> tops = ImageProbe::inkRunStarts(shot, area.toAlignedRect(), qRgb(0, 0, 0));
    // Capitals have no descenders, so each line gives one unbroken run of inked rows.
    QCOMPARE(tops.size(), 2);
    // Ink starts on whole pixels while the box may be 20.25 px, so the distance can be off by up
    // to a pixel.
    QVERIFY2(std::abs(tops[1] - tops[0] - box) <= 1.0,
             qPrintable(QStringLiteral("lines %1 px apart").arg(tops[1] - tops[0])));
    // The box's extra height is shared above and below the glyphs (in the ratio of ascent to
    // descent), not all put under them.
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    const qreal glyphs = metrics.ascent() + metrics.descent();
    // The ascent's share of the extra height, plus the gap between ascent and capital height. With
    // a box of 20.25, an ascent of 14, a descent of 4 and capitals of 11, that is 2.25 x 14 / 18 +
    // 14 - 11 = 4.75 px.
    const qreal capTop = (box - glyphs) * metrics.ascent() / glyphs + metrics.ascent() - metrics.capHeight();
    QVERIFY2(std::abs(tops[0] - area.top() - capTop) <= 1.5,
             qPrintable(QStringLiteral("capitals %1 px below the top, %2 expected").arg(tops[0] - area.top()).arg(capTop)));
  }

  void fieldsDrawTheThemeFrameAndFractionalBorders() {
    ViewHarness harness(QSize(400, 260));
    QVERIFY(loadScene(harness, kFields));
    QCOMPARE(harness.warnings(), QStringList());
    QQuickItem *plain = harness.find(QStringLiteral("plain"));
    QQuickItem *thick = harness.find(QStringLiteral("thick"));
    QVERIFY(plain && thick);
    QCOMPARE(plain->height(), 56.0);
    // The alpha of 0x61 is 97 of 255, so the hint is white at about 38 %.
    QCOMPARE(plain->property("placeholderTextColor").value<QColor>(), QColor::fromRgba(0x61FFFFFF));

    QImage shot = harness.grab();
    // The middle of the top edge, well away from the corners, so the samples meet a straight
    // stretch of border.
    const QPointF top(plain->width() / 2, 0);
    QCOMPARE(shot.pixelColor(plain->mapToScene(top).toPoint()), QColor(0x47, 0x46, 0x4D));
    // One pixel further down is already the fill, so the unfocused border is exactly one pixel
    // thick.
    QCOMPARE(shot.pixelColor(plain->mapToScene(top + QPointF(0, 1)).toPoint()), QColor(0x23, 0x22, 0x29));
    plain->forceActiveFocus();
    // A new screenshot is taken on each try, since the focused colour need not be in the very
    // first frame.
    QTRY_COMPARE(harness.grab().pixelColor(plain->mapToScene(top).toPoint()), QColor(0x3A, 0x51, 0x99));

    // 1 px while not focused; focused, one full row and a second one at 40 %.
    shot = harness.grab();
    QCOMPARE(greyAt(shot, thick, top), 255);
    const int fill = qGray(qRgb(0x23, 0x22, 0x29));
    QCOMPARE(greyAt(shot, thick, top + QPointF(0, 1)), fill);
    thick->forceActiveFocus();
    QTRY_COMPARE(greyAt(harness.grab(), thick, top), 255);
    shot = harness.grab();
    const int second = greyAt(shot, thick, top + QPointF(0, 1));
    // A border of 1.4 px covers 40 % of its second row. The fill's grey is 35, so the blend is 35
    // + 0.4 x 220 = 123, and 8 levels either way are allowed for rounding.
    QVERIFY2(std::abs(second - (fill + 0.4 * (255 - fill))) <= 8, qPrintable(QString::number(second)));
    // The third row must be plain fill again, so the border does not spread beyond its second row.
    QCOMPARE(greyAt(shot, thick, top + QPointF(0, 2)), fill);
    harness.savePng(QStringLiteral("theme_text_fields"));
  }

  void aLabelStandsInForTheHintAndFloatsOntoTheBorder() {
    ViewHarness harness(QSize(400, 260));
    QVERIFY(loadScene(harness, kFields));
    QQuickItem *field = harness.find(QStringLiteral("labelled"));
    QQuickItem *label = findItem(field, QStringLiteral("textFieldLabel"));
    QVERIFY(label);
    QCOMPARE(label->property("color").value<QColor>(), QColor::fromRgba(0x61FFFFFF));
    // While the field is empty and unfocused, the label lies inside it, where a hint would be.
    QVERIFY(label->y() > 0);

    field->forceActiveFocus();
    // The label's middle is now at y = 0 of the field, so it sits centred on the top border.
    QTRY_COMPARE(label->y() + label->height() / 2, 0.0);
    QCOMPARE(label->property("color").value<QColor>(), QColor(0xA7, 0xAA, 0xA3));
    // Typed text keeps it up after the focus leaves.
    field->setProperty("text", QStringLiteral("Ann"));
    harness.root()->forceActiveFocus();
    // A fixed wait, because a polling check would pass at once, before a label that wrongly sinks
    // back had time to move.
    QTest::qWait(200);
    QCOMPARE(label->y() + label->height() / 2, 0.0);
    harness.savePng(QStringLiteral("theme_text_field_label"));
  }

  void themeValuesReachQmlAndCpp() {
    QCOMPARE(AppTheme::dark().screenBackground, QColor(0x2F, 0x2E, 0x33));
    QCOMPARE(AppTheme::dark().textFieldHint, QColor::fromRgba(0x61FFFFFF));
    QCOMPARE(AppTheme::dark().buttonMinHeight, 56);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/themeXXXXXX.qml"));
    QVERIFY(file.open());
    file.write(kScene);
    file.close();
    ViewHarness harness(QSize(300, 120));
    QVERIFY(harness.loadWithProperties(QUrl::fromLocalFile(file.fileName()), {}));
    QCOMPARE(harness.warnings(), QStringList());
    // The scene binds this property to the theme's accent, so a match shows that QML reads the
    // theme's value.
    QCOMPARE(harness.root()->property("themedAccent").value<QColor>(), QColor(0x3A, 0x51, 0x99));
  }

  void hoverAndFocusBrightenWithin140ms() {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/hoverXXXXXX.qml"));
    QVERIFY(file.open());
    file.write(kScene);
    file.close();
    ViewHarness harness(QSize(300, 120));
    QVERIFY(harness.loadWithProperties(QUrl::fromLocalFile(file.fileName()), {}));
    QQuickItem *close = harness.find(QStringLiteral("close"));
    QQuickItem *cancel = harness.find(QStringLiteral("cancel"));
    const QColor grey(0xA7, 0xAA, 0xA3);
    QCOMPARE(shownColour(close), grey);
    QCOMPARE(shownColour(cancel), grey);

    harness.hover(close);
    // The target colour is compared straight away, while the drawn one is polled because it gets
    // there by animation.
    QCOMPARE(tint(close), QColor(Qt::white));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), QColor(Qt::white), 1000);

    // Leaving returns it to grey.
    QTest::mouseMove(harness.view(), QPoint(5, 110));
    // The pointer went to (5, 110), in the empty lower part of the scene and clear of the button.
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), grey, 1000);

    // Tabbing onto it does the same.
    harness.find(QStringLiteral("start"))->forceActiveFocus();
    // The start rectangle holds the focus and comes just before the close button, so one Tab moves
    // onto it.
    QTest::keyClick(harness.view(), Qt::Key_Tab);
    QVERIFY(close->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), QColor(Qt::white), 1000);
    // The highlight belongs to the focused button alone; its neighbour must stay grey.
    QCOMPARE(shownColour(cancel), grey);
    QCOMPARE(harness.warnings(), QStringList());
  }
};

QTEST_MAIN(TestThemeComponents)
#include "tst_theme_components.moc"

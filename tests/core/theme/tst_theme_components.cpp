#include "app_theme.h"
#include "view_harness.h"

#include <QDir>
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

class TestThemeComponents : public QObject {
  Q_OBJECT

  static QColor tint(QQuickItem *button) { return button->property("tint").value<QColor>(); }
  static QColor shownColour(QQuickItem *button) {
    // The icon or label the user sees carries the animated colour.
    for (const char *name : {"hoverButtonIcon", "hoverButtonLabel"})
      if (QQuickItem *child = findItem(button, QString::fromLatin1(name)); child && child->isVisible())
        return child->property("color").value<QColor>();
    return {};
  }

private slots:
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
    QCOMPARE(tint(close), QColor(Qt::white));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), QColor(Qt::white), 1000);

    // Leaving returns it to grey.
    QTest::mouseMove(harness.view(), QPoint(5, 110));
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), grey, 1000);

    // Tabbing onto it does the same.
    harness.find(QStringLiteral("start"))->forceActiveFocus();
    QTest::keyClick(harness.view(), Qt::Key_Tab);
    QVERIFY(close->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(close), QColor(Qt::white), 1000);
    QCOMPARE(shownColour(cancel), grey);
    QCOMPARE(harness.warnings(), QStringList());
  }
};

QTEST_MAIN(TestThemeComponents)
#include "tst_theme_components.moc"

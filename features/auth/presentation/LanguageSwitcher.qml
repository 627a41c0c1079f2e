import QtQuick
import Zentrel.Core
import Zentrel.Auth

// Two buttons, "Русский" and "English"; the one of the current language is highlighted.
Rectangle {
    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: AppTheme.dark.cornerRadius
    color: AppTheme.dark.raisedSurface
    border.width: 1
    border.color: AppTheme.dark.hairline

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        LangButton {
            objectName: "russianButton"
            label: "Русский"
            selected: AppLanguage.code === "ru"
            onActivated: AppLanguage.setRussian()
        }
        LangButton {
            objectName: "englishButton"
            label: "English"
            selected: AppLanguage.code === "en"
            onActivated: AppLanguage.setEnglish()
        }
    }
}

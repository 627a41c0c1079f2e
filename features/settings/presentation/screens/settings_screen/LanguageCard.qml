import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The language card: "Language" over the Russian and English buttons.
Rectangle {
    id: root

    required property SettingsScreenState state

    implicitHeight: column.implicitHeight + 36
    radius: 14
    color: AppTheme.dark.raisedSurface

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 14
        Text {
            text: AppStrings.language
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Bold
        }
        Row {
            width: parent.width
            spacing: 10
            LanguageOptionButton {
                objectName: "languageRussian"
                width: (parent.width - 10) / 2
                label: "Русский"
                selected: root.state.russianSelected
                onClicked: root.state.selectRussian()
            }
            LanguageOptionButton {
                objectName: "languageEnglish"
                width: (parent.width - 10) / 2
                label: "English"
                selected: root.state.englishSelected
                onClicked: root.state.selectEnglish()
            }
        }
    }
}

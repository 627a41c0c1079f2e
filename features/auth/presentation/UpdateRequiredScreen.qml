import QtQuick
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property UpdateRequiredScreenState state

    color: AppTheme.dark.screenBackground

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "system_update"
            size: 72
            color: AppTheme.dark.muted
        }

        Text {
            width: parent.width
            text: AppStrings.updateRequiredTitle
            color: "white"
            font.pixelSize: 22
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Text {
            width: parent.width
            text: AppStrings.updateRequiredBody
            color: AppTheme.dark.muted
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Item { width: 1; height: 8 }

        FilledButton {
            objectName: "updateButton"
            width: parent.width
            text: AppStrings.updateButton
            onClicked: screen.state.openUpdatePage()
        }
    }
}

import QtQuick
import Zentrel.Core

// What the empty conversation pane says.
Rectangle {
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 12
    radius: 14
    color: AppTheme.dark.raisedSurface
    border.width: 1
    border.color: Qt.rgba(0x47 / 255, 0x46 / 255, 0x4D / 255, 0.75)

    Text {
        id: label
        objectName: "placeholderText"
        anchors.centerIn: parent
        text: AppStrings.isRu ? "Выберите, кому хотели бы написать" : "Choose who you want to message"
        color: "white"
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}

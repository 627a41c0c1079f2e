import QtQuick
import Zentrel.Core

// One signed-in device: its icon in a tinted circle, "This device" over the title for the
// current one, the application's name, and for the others a button that ends the session.
Rectangle {
    id: root

    property string deviceTitle
    property string deviceIcon
    property string deviceApp
    property bool isCurrent: false
    property bool busy: false
    signal terminate()

    implicitHeight: Math.max(44, texts.implicitHeight) + 32
    radius: 14
    color: AppTheme.dark.raisedSurface

    Rectangle {
        id: badge
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(0x3A / 255, 0x51 / 255, 0x99 / 255, 0.22)
        Icon {
            objectName: "sessionIcon"
            anchors.centerIn: parent
            name: root.deviceIcon
            size: 22
            color: "white"
        }
    }
    Column {
        id: texts
        anchors.left: badge.right
        anchors.leftMargin: 14
        anchors.right: endButton.visible ? endButton.left : parent.right
        anchors.rightMargin: endButton.visible ? 8 : 16
        anchors.verticalCenter: parent.verticalCenter
        Text {
            visible: root.isCurrent
            text: AppStrings.isRu ? "Это устройство" : "This device"
            color: AppTheme.dark.lightBlue
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Item { visible: root.isCurrent; width: 1; height: 6 }
        Text {
            objectName: "sessionTitle"
            width: parent.width
            text: root.deviceTitle
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        Text {
            width: parent.width
            text: root.deviceApp
            color: "white"
            font.pixelSize: 14
            elide: Text.ElideRight
        }
    }
    HoverButton {
        id: endButton
        objectName: "endSessionButton"
        visible: !root.isCurrent
        enabled: !root.busy
        opacity: enabled ? 1 : 0.45
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        size: 21
        boxSize: 40
        Accessible.name: (AppStrings.isRu ? "Завершить сеанс: " : "Terminate session: ") + root.deviceTitle
        onClicked: root.terminate()
    }
}

import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Replaces the header while messages are selected: "Forward N" (light blue), "Delete N"
// (white) and, at the far end, "Cancel" (grey). Left-aligned on desktop, centred on mobile.
Item {
    id: root

    required property ChatScreenState state
    property bool centred: false
    readonly property int count: state.actions.selectedCount

    objectName: "selectionBar"
    implicitHeight: 40

    component BarButton: ButtonBase {
        id: button
        property string text
        property color color: "white"
        implicitWidth: label.implicitWidth + 20
        implicitHeight: 40
        Accessible.name: text
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: button.down ? Qt.rgba(1, 1, 1, 0.08) : button.hovered || button.visualFocus ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: button.text
            color: button.color
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }

    Row {
        x: root.centred ? Math.max(0, (cancel.x - width) / 2) : -10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        BarButton {
            objectName: "selectionForward"
            text: AppStrings.forwardAction + " " + root.count
            color: AppTheme.dark.lightBlue
            onClicked: root.state.actions.forwardSelectedMessages()
        }
        BarButton {
            objectName: "selectionDelete"
            text: AppStrings.deleteText + " " + root.count
            onClicked: root.state.actions.deleteSelectedMessages()
        }
    }
    BarButton {
        id: cancel
        objectName: "selectionCancel"
        anchors.right: parent.right
        anchors.rightMargin: -10
        anchors.verticalCenter: parent.verticalCenter
        text: AppStrings.cancelText
        color: AppTheme.dark.muted
        onClicked: root.state.clearSelection()
    }
}

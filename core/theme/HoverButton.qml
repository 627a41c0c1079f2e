import QtQuick
import Zentrel.Core

// The quiet close/back/cancel button: no ripple, only its icon or label brightens while hovered
// or focused.
ButtonBase {
    id: root

    property string iconName
    property string label
    property real size: 21
    property real boxSize: 40

    readonly property color tint: hovered || activeFocus ? "white" : AppTheme.dark.muted

    implicitWidth: iconName !== "" ? boxSize : labelText.implicitWidth + 16
    implicitHeight: iconName !== "" ? boxSize : labelText.implicitHeight + 12
    cursorShape: Qt.ArrowCursor

    Accessible.name: {
        if (iconName === "close")
            return AppStrings.closeName
        if (iconName === "arrow_back")
            return AppStrings.backName
        return label
    }

    Icon {
        objectName: "hoverButtonIcon"
        anchors.centerIn: parent
        visible: root.iconName !== ""
        name: root.iconName
        size: root.size
        color: root.tint
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
    }
    Text {
        id: labelText
        objectName: "hoverButtonLabel"
        anchors.centerIn: parent
        visible: root.iconName === ""
        text: root.label
        font.pixelSize: root.size
        font.weight: Font.Medium
        color: root.tint
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
    }
}

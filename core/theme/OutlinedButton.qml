import QtQuick
import Zentrel.Core

// The secondary action: hairline border, white label.
ButtonBase {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 48
    implicitHeight: AppTheme.dark.buttonMinHeight
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.dark.buttonRadius
        color: root.down ? Qt.rgba(1, 1, 1, 0.08) : (root.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent")
        border.width: root.visualFocus ? 2 : AppTheme.dark.outlinedButtonBorderWidth
        border.color: root.visualFocus ? AppTheme.dark.accent : AppTheme.dark.outlinedButtonBorder
        opacity: root.enabled ? 1.0 : 0.45
    }
    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: root.text
        color: AppTheme.dark.outlinedButtonLabel
        font.pixelSize: AppTheme.dark.buttonLabelSize
        font.weight: AppTheme.dark.buttonLabelWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

import QtQuick
import Zentrel.Core

// The primary action: light face, black label.
ButtonBase {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 48
    implicitHeight: AppTheme.dark.buttonMinHeight
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.dark.buttonRadius
        color: AppTheme.dark.filledButtonBackground
        opacity: root.enabled ? (root.down ? 0.85 : 1.0) : 0.45
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.dark.accent
    }
    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: root.text
        color: AppTheme.dark.filledButtonLabel
        opacity: root.enabled ? 1.0 : 0.6
        font.pixelSize: AppTheme.dark.buttonLabelSize
        font.weight: AppTheme.dark.buttonLabelWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

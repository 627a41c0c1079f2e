import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

// The secondary action: hairline border, white label, full width.
Button {
    id: root

    implicitHeight: AppTheme.dark.buttonMinHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    background: Rectangle {
        radius: AppTheme.dark.buttonRadius
        color: root.down ? Qt.rgba(1, 1, 1, 0.08) : (root.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent")
        border.width: root.visualFocus ? 2 : AppTheme.dark.outlinedButtonBorderWidth
        border.color: root.visualFocus ? AppTheme.dark.accent : AppTheme.dark.outlinedButtonBorder
        opacity: root.enabled ? 1.0 : 0.45
    }
    contentItem: Text {
        text: root.text
        color: AppTheme.dark.outlinedButtonLabel
        font.pixelSize: AppTheme.dark.buttonLabelSize
        font.weight: AppTheme.dark.buttonLabelWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

// The primary action: light face, black label, full width.
Button {
    id: root

    implicitHeight: AppTheme.dark.buttonMinHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    background: Rectangle {
        radius: AppTheme.dark.buttonRadius
        color: AppTheme.dark.filledButtonBackground
        opacity: root.enabled ? (root.down ? 0.85 : 1.0) : 0.45
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.dark.accent
    }
    contentItem: Text {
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

import QtQuick
import Zentrel.Core

// The continue button of profile completion: light face with a black label when it can be
// pressed, hairline face with a muted label when not, a small ring instead of the label while
// the request runs.
ButtonBase {
    id: root

    property string text
    property bool busy: false

    implicitHeight: AppTheme.dark.buttonMinHeight
    Accessible.name: text

    Rectangle {
        objectName: "continueFace"
        anchors.fill: parent
        radius: AppTheme.dark.buttonRadius
        color: root.enabled ? AppTheme.dark.lightButtonFace : AppTheme.dark.hairline
        opacity: root.down ? 0.85 : 1.0
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.dark.accent
    }
    Text {
        objectName: "continueLabel"
        anchors.centerIn: parent
        visible: !root.busy
        text: root.text
        color: root.enabled ? AppTheme.dark.filledButtonLabel : AppTheme.dark.muted
        font.pixelSize: AppTheme.dark.buttonLabelSize
        font.weight: AppTheme.dark.buttonLabelWeight
    }
    ProgressRing {
        objectName: "continueRing"
        anchors.centerIn: parent
        visible: root.busy
        size: 22
        strokeWidth: 2
        color: root.enabled ? AppTheme.dark.filledButtonLabel : AppTheme.dark.muted
    }
}

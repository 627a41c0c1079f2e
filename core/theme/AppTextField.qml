import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

// A single-line text field in the theme's text-field style: filled, outlined, hint at 38 %
// white, and an optional label that floats to the top edge while the field is focused or holds
// text. Fields with their own look in a screen override the frame's colours and widths.
TextField {
    id: root

    // Shown in place of the hint while empty and unfocused, then floated onto the top border.
    property string label
    property color labelColor: AppTheme.dark.textFieldFloatingLabel
    // The frame; a screen's field with its own look sets these.
    property color fillColor: AppTheme.dark.textFieldFill
    property color borderColor: AppTheme.dark.textFieldBorder
    property color focusedBorderColor: AppTheme.dark.textFieldFocusedBorder
    property real borderWidth: AppTheme.dark.textFieldBorderWidth
    property real focusedBorderWidth: AppTheme.dark.textFieldBorderWidth
    property real radius: AppTheme.dark.textFieldRadius

    readonly property bool labelFloated: label !== "" && (activeFocus || length > 0 || preeditText !== "")

    implicitHeight: 56
    leftPadding: 16
    rightPadding: 16
    verticalAlignment: TextInput.AlignVCenter
    color: "white"
    font.pixelSize: 16
    placeholderTextColor: label !== "" && !labelFloated ? "transparent" : AppTheme.dark.textFieldHint
    selectionColor: AppTheme.dark.accent
    selectedTextColor: "white"
    selectByMouse: true
    Accessible.name: label !== "" ? label : placeholderText

    background: TextFieldFrame {
        id: frame
        focused: root.activeFocus
        fillColor: root.fillColor
        borderColor: root.borderColor
        focusedBorderColor: root.focusedBorderColor
        borderWidth: root.borderWidth
        focusedBorderWidth: root.focusedBorderWidth
        radius: root.radius

        // The label's place on the top border: the line is cut where the floated label sits.
        Rectangle {
            visible: root.labelFloated
            x: floatingLabel.x - 4
            width: floatingLabel.width + 8
            height: Math.ceil(frame.strokeWidth)
            color: frame.fillColor
        }
    }

    Text {
        id: floatingLabel
        objectName: "textFieldLabel"
        visible: root.label !== ""
        x: root.leftPadding - (root.labelFloated ? 4 : 0)
        y: root.labelFloated ? -height / 2 : (root.height - height) / 2
        text: root.label
        color: root.labelFloated ? root.labelColor : AppTheme.dark.textFieldHint
        font.pixelSize: root.labelFloated ? 12 : root.font.pixelSize
        Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Behavior on font.pixelSize { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
}

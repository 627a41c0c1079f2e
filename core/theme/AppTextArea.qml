import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

// A multi-line text field in the theme's text-field style (see AppTextField).
TextArea {
    id: root

    // The frame; a screen's field with its own look sets these.
    property color fillColor: AppTheme.dark.textFieldFill
    property color borderColor: AppTheme.dark.textFieldBorder
    property color focusedBorderColor: AppTheme.dark.textFieldFocusedBorder
    property real borderWidth: AppTheme.dark.textFieldBorderWidth
    property real focusedBorderWidth: AppTheme.dark.textFieldBorderWidth
    property real radius: AppTheme.dark.textFieldRadius

    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    color: "white"
    font.pixelSize: 16
    wrapMode: TextEdit.Wrap
    placeholderTextColor: AppTheme.dark.textFieldHint
    selectionColor: AppTheme.dark.accent
    selectedTextColor: "white"
    selectByMouse: true
    Accessible.name: placeholderText

    background: TextFieldFrame {
        id: frame
        focused: root.activeFocus
        fillColor: root.fillColor
        borderColor: root.borderColor
        focusedBorderColor: root.focusedBorderColor
        borderWidth: root.borderWidth
        focusedBorderWidth: root.focusedBorderWidth
        radius: root.radius
    }
}

import QtQuick
import Zentrel.Core

// The outline and fill of a text field. Qt draws borders in whole pixels, so a fractional width
// (1.4 px) is a whole-pixel border with one more inner ring at the remaining fraction's opacity.
Rectangle {
    id: root

    property bool focused: false
    property color fillColor: AppTheme.dark.textFieldFill
    property color borderColor: AppTheme.dark.textFieldBorder
    property color focusedBorderColor: AppTheme.dark.textFieldFocusedBorder
    property real borderWidth: AppTheme.dark.textFieldBorderWidth
    property real focusedBorderWidth: AppTheme.dark.textFieldBorderWidth

    readonly property real strokeWidth: focused ? focusedBorderWidth : borderWidth
    readonly property color strokeColor: focused ? focusedBorderColor : borderColor
    readonly property int wholeWidth: Math.floor(strokeWidth)

    objectName: "textFieldFrame"
    radius: AppTheme.dark.textFieldRadius
    color: fillColor
    border.width: wholeWidth
    border.color: strokeColor

    Rectangle {
        anchors.fill: parent
        anchors.margins: root.wholeWidth
        radius: Math.max(0, root.radius - root.wholeWidth)
        visible: root.strokeWidth > root.wholeWidth
        color: "transparent"
        border.width: 1
        border.color: root.strokeColor
        opacity: root.strokeWidth - root.wholeWidth
    }
}

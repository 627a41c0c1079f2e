import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Auth

// A name field of the profile completion screen: its border colour shows the validation mark.
TextField {
    id: field

    property int mark: CompleteProfileScreenState.Neutral

    readonly property color borderColor: mark === CompleteProfileScreenState.Valid ? "#4CAF50"
                                         : mark === CompleteProfileScreenState.Invalid ? "#F44336"
                                         : AppTheme.dark.hairline

    implicitHeight: 56
    leftPadding: 16
    rightPadding: 16
    color: "white"
    placeholderTextColor: AppTheme.dark.textFieldHint
    font.pixelSize: 16
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: AppTheme.dark.textFieldRadius
        color: AppTheme.dark.textFieldFill
        border.width: field.activeFocus ? 1.4 : 1
        border.color: field.borderColor
    }
}

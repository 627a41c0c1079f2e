import QtQuick
import Zentrel.Core
import Zentrel.Auth

// A name field of the profile completion screen: its border colour shows the validation mark,
// and the border is 1.4 px while focused.
AppTextField {
    id: field

    property int mark: CompleteProfileScreenState.Neutral

    borderColor: mark === CompleteProfileScreenState.Valid ? "#4CAF50"
                 : mark === CompleteProfileScreenState.Invalid ? "#F44336"
                 : AppTheme.dark.hairline
    focusedBorderColor: borderColor
    focusedBorderWidth: 1.4
}

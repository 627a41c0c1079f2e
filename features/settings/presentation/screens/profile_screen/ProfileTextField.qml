import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Settings

// One field of the profile form: a filled box whose label floats up while it is focused or
// holds text, the remaining-characters counter at its top right, and the note under it. The
// border and the colours come from the state's look of the field.
Item {
    id: root

    property string label
    property string placeholder
    property string value
    property profileFieldView look
    property bool showCounter: false
    readonly property bool focused: input.activeFocus
    readonly property bool floating: input.activeFocus || input.text !== ""
    readonly property color borderColor: look.border
    property alias input: input

    signal edited(string text)
    signal accepted()

    implicitHeight: box.height + (note.visible ? note.implicitHeight + 6 : 0)

    Rectangle {
        id: box
        width: parent.width
        height: 60
        radius: AppTheme.dark.textFieldRadius
        color: AppTheme.dark.textFieldFill
        border.width: 1
        border.color: root.borderColor
        Behavior on border.color { ColorAnimation { duration: 120 } }

        Text {
            id: labelText
            objectName: "fieldLabel"
            x: 16
            y: root.floating ? 8 : (box.height - height) / 2
            text: root.label
            color: root.floating ? AppTheme.dark.textFieldFloatingLabel : AppTheme.dark.textFieldHint
            font.pixelSize: root.floating ? 12 : 16
            Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
        Text {
            objectName: "fieldCounter"
            visible: root.showCounter
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 8
            text: String(root.look.remaining)
            color: root.look.counterColor
            font.pixelSize: 12
        }
        TextField {
            id: input
            objectName: "fieldInput"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 40
            leftPadding: 16
            rightPadding: 16
            topPadding: 0
            bottomPadding: 10
            text: root.value
            color: "white"
            placeholderText: root.floating ? root.placeholder : ""
            placeholderTextColor: AppTheme.dark.textFieldHint
            font.pixelSize: 16
            selectByMouse: true
            verticalAlignment: TextInput.AlignBottom
            background: null
            onTextEdited: root.edited(text)
            onAccepted: root.accepted()
            Accessible.name: root.label
        }
    }

    Text {
        id: note
        objectName: "fieldNote"
        anchors.top: box.bottom
        anchors.topMargin: 6
        x: 16
        width: parent.width - 32
        visible: text !== ""
        text: root.look.note
        color: root.look.noteColor
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}

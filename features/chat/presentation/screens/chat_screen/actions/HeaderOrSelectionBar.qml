import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The header's content: the title column, or while messages are selected the selection bar;
// the two cross-fade over 200 ms (the one coming in eases out, the one going eases in).
Item {
    id: root

    required property ChatScreenState state
    property bool desktop: true

    ChatHeaderTitle {
        id: title
        header: root.state.header
        centred: !root.desktop
        x: root.desktop ? 24 : 60
        width: parent.width - (root.desktop ? 48 : 120)
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0
    }
    SelectionBar {
        id: bar
        state: root.state
        centred: !root.desktop
        x: root.desktop ? 24 : 60
        width: parent.width - x - (root.desktop ? 24 : 12)
        anchors.verticalCenter: parent.verticalCenter
        opacity: 0
        visible: opacity > 0
    }

    states: State {
        name: "selecting"
        when: root.state.selectionMode
        PropertyChanges { target: title; opacity: 0 }
        PropertyChanges { target: bar; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "selecting"
            NumberAnimation { target: bar; property: "opacity"; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: title; property: "opacity"; duration: 200; easing.type: Easing.InCubic }
        },
        Transition {
            from: "selecting"
            NumberAnimation { target: title; property: "opacity"; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: bar; property: "opacity"; duration: 200; easing.type: Easing.InCubic }
        }
    ]
}

import QtQuick
import Zentrel.Core
import Zentrel.Home

// The open panel of the desktop home, centred in the window as a rounded card with a shadow,
// fading and sliding in whenever another panel opens.
Item {
    id: host

    required property DesktopHomeScreenState state

    readonly property string panel: host.state.panel
    readonly property real cardWidth: panel === "profile" ? 520 : 430
    readonly property real maxHeight: panel === "profile" ? 820 : 760
    // Only the devices panel is as tall as its content.
    readonly property bool shrinkWrap: panel === "devices"
    readonly property real available: height - 48

    // Shows the state's panel (or none) and puts the keyboard focus into it.
    function rebuild() {
        if (host.panel === "") {
            loader.source = ""
            return
        }
        loader.setSource(host.state.panelView, { "state": host.state.panelState, "radius": 14 })
        appear.restart()
        loader.forceActiveFocus(Qt.TabFocusReason)
    }

    Item {
        id: card
        objectName: "homePanel"
        visible: host.panel !== "" && loader.item !== null
        width: Math.min(host.cardWidth, host.width - 48)
        height: {
            const limit = Math.min(host.maxHeight, host.available)
            if (!host.shrinkWrap || !loader.item)
                return limit
            return Math.min(loader.item.implicitHeight, limit)
        }
        x: (host.width - width) / 2
        y: (host.height - height) / 2 + slide

        property real slide: 0

        ParallelAnimation {
            id: appear
            NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 220 }
            NumberAnimation { target: card; property: "slide"; from: 24; to: 0; duration: 260; easing.type: Easing.OutCubic }
        }

        // A soft shadow of a few widening translucent rims.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                x: -(index + 1) * 2
                y: -(index + 1) * 2 + 4
                width: card.width + (index + 1) * 4
                height: card.height + (index + 1) * 4
                radius: 14 + (index + 1) * 2
                color: Qt.rgba(0, 0, 0, 0.10 - index * 0.02)
            }
        }

        Loader {
            id: loader
            objectName: "homePanelLoader"
            anchors.fill: parent
        }
    }
}

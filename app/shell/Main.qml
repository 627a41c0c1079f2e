import QtQuick
import Zentrel.Core
import Zentrel.App

// The root of the interface: the router's pages stacked, the top one visible.
Rectangle {
    id: root

    required property ZentrelApp app

    color: AppTheme.dark.screenBackground

    Repeater {
        model: root.app.router

        delegate: Loader {
            id: page

            required property url viewUrl
            required property QtObject pageState
            required property int index

            anchors.fill: parent
            visible: page.index === root.app.router.depth - 1
            focus: visible
            Component.onCompleted: setSource(page.viewUrl, { "state": page.pageState })
        }
    }
}

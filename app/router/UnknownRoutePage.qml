import QtQuick
import Zentrel.Core
import Zentrel.App

Rectangle {
    id: page

    required property UnknownRouteState state

    color: AppTheme.dark.screenBackground

    Text {
        anchors.centerIn: parent
        text: "Page not found: " + page.state.path
        color: AppTheme.dark.muted
        font.pixelSize: 16
    }
}

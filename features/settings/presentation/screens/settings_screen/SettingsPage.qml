import QtQuick
import Zentrel.Core

// A settings screen as a full page: the title bar with its back arrow over the scrolling
// content, 24 px from every edge.
Rectangle {
    id: root

    property string title
    default property Item content
    signal back()

    color: AppTheme.dark.screenBackground

    AppTitleBar {
        id: bar
        objectName: "settingsPageTitleBar"
        width: parent.width
        title: root.title
        showBack: true
        onBack: root.back()
    }
    StretchScroll {
        y: bar.height
        width: parent.width
        height: parent.height - y
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        bottomPadding: 24
        content: root.content
    }
}

import QtQuick
import Zentrel.Core

// The frame of the desktop home's settings panels: a card with a header bar (back arrow, title,
// close button), a divider and the scrolling body. With `shrinkWrap` it is only as tall as its
// content; otherwise the body fills the card and the content stretches to its height.
Rectangle {
    id: root

    property string title
    property bool showBack: false
    property bool showClose: false
    property bool shrinkWrap: false
    default property Item content
    signal back()
    signal close()

    implicitHeight: header.height + 1 + body.preferredHeight
    radius: 14
    color: AppTheme.dark.pageBackground

    Item {
        id: header
        objectName: "settingsPanelHeader"
        width: parent.width
        height: 56

        // Rounded on top only: a rounded box with its lower half squared off.
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "#29282E"
        }
        Rectangle {
            y: 14
            width: parent.width
            height: parent.height - 14
            color: "#29282E"
        }

        HoverButton {
            id: backButton
            objectName: "panelBackButton"
            visible: root.showBack
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            size: 21
            boxSize: 40
            onClicked: root.back()
        }
        Text {
            objectName: "panelTitle"
            x: root.showBack ? backButton.x + backButton.width + 10 : 24
            width: (closeButton.visible ? closeButton.x : parent.width - 10) - x
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font.pixelSize: 19
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        HoverButton {
            id: closeButton
            objectName: "panelCloseButton"
            visible: root.showClose
            x: parent.width - width - 10
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            size: 21
            boxSize: 40
            onClicked: root.close()
        }
    }

    Rectangle {
        y: header.height
        width: parent.width
        height: 1
        color: AppTheme.dark.hairline
    }

    StretchScroll {
        id: body
        y: header.height + 1
        width: parent.width
        height: parent.height - y
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        bottomPadding: 24
        stretch: !root.shrinkWrap
        content: root.content
    }
}

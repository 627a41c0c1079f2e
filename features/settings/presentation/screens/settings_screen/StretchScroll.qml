import QtQml
import QtQuick
import QtQuick.Window

// A scrolling body for one content item, laid out with the given padding. With `stretch` the
// content is made at least as tall as the space, so a spacer can push items to the bottom. A
// control reached by Tab is scrolled into view.
Flickable {
    id: root

    default property Item content
    property real leftPadding: 0
    property real rightPadding: 0
    property real topPadding: 0
    property bool stretch: true
    property real bottomPadding: 0
    readonly property real contentImplicitHeight: content ? content.implicitHeight : 0
    // The height that shows all of the content.
    readonly property real preferredHeight: contentImplicitHeight + topPadding + bottomPadding

    contentWidth: width
    contentHeight: holder.height + topPadding + bottomPadding
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    onContentChanged: {
        if (!content)
            return
        content.parent = holder
        content.anchors.fill = holder
    }

    Item {
        id: holder
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.stretch ? Math.max(root.contentImplicitHeight, root.height - root.topPadding - root.bottomPadding)
                             : root.contentImplicitHeight
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (!item || !root.content)
                return
            for (let p = item; p; p = p.parent) {
                if (p === holder) {
                    const top = item.mapToItem(holder, 0, 0).y + root.topPadding
                    const bottom = top + item.height
                    if (top < root.contentY)
                        root.contentY = Math.max(0, top - 8)
                    else if (bottom > root.contentY + root.height)
                        root.contentY = Math.min(root.contentHeight - root.height, bottom - root.height + 8)
                    return
                }
            }
        }
    }
}

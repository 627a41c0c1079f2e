import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Chat

// The row menu at the pointer: pin or unpin, clear history, delete chat.
Popup {
    id: root

    property UiRequest request: null

    padding: 6
    margins: 8
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: AppTheme.dark.raisedSurface
        border.width: 1
        border.color: AppTheme.dark.hairline
    }

    function openFor(req, host) {
        request = req
        const p = host.mapFromItem(null, req.data.x, req.data.y)
        x = p.x
        y = p.y
        open()
    }

    onClosed: if (request && !request.finished) request.dismiss()

    contentItem: Column {
        objectName: "dialogActionsMenu"
        Repeater {
            model: root.request ? root.request.data["entries"] : []
            delegate: ButtonBase {
                id: entry
                required property var modelData
                objectName: "menuEntry-" + modelData.value
                width: Math.max(174, label.implicitWidth + 18 + 12 + 24)
                height: 38
                Accessible.name: modelData.label
                onClicked: {
                    // Answered before closing, so the closing does not count as a dismissal.
                    root.request.resolve(entry.modelData.value)
                    root.close()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: entry.down ? Qt.rgba(1, 1, 1, 0.06) : entry.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                }
                MenuGlyph {
                    id: glyph
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.modelData.icon
                    size: 18
                }
                Text {
                    id: label
                    anchors.left: glyph.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.label
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
            }
        }
    }
}

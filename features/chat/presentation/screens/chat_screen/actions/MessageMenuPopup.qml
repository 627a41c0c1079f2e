import QtQml
import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Chat

// A message's popup menu at the pointer (also the touch layouts' delete-mode menu, centred
// when it has no anchor): one 38 px line per entry with its icon, then, when the message has a
// readable time, a divider and a line with its status mark and that time.
Popup {
    id: root

    property UiRequest request: null
    property bool answering: false
    readonly property var info: request ? request.data : ({})
    readonly property var entries: info.entries !== undefined ? info.entries : []
    readonly property real entryWidth: {
        let widest = 0
        for (let i = 0; i < measures.count; ++i)
            widest = Math.max(widest, measures.itemAt(i).implicitWidth)
        if (info.hasInfo === true)
            widest = Math.max(widest, infoMeasure.implicitWidth + 18 + 8 - 20)
        return Math.min(260, Math.max(154, widest + 12 + 20 + 12 + 16))
    }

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

    function show(host) {
        if (info.hasAnchor) {
            const p = host.mapFromItem(null, info.x, info.y)
            x = p.x
            y = p.y
        } else {
            x = Qt.binding(() => (host.width - width) / 2)
            y = Qt.binding(() => (host.height - height) / 2)
        }
        open()
    }

    // Closed as answered, so the closing does not count as a dismissal.
    function answer(value) {
        const answered = request
        answering = true
        close()
        answered.resolve(value)
    }

    onClosed: if (request && !request.finished && !answering) request.dismiss()

    // A request answered elsewhere (the state asked something else meanwhile) closes it.
    Connections {
        target: root.request
        function onFinished() { if (!root.answering) root.close() }
    }

    Text {
        id: infoMeasure
        visible: false
        text: root.info.infoTime !== undefined ? root.info.infoTime : ""
        font.pixelSize: 13
    }
    // Labels measured once, for the menu's width.
    Repeater {
        id: measures
        model: root.entries
        delegate: Text {
            required property var modelData
            visible: false
            text: modelData.label
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    contentItem: Column {
        objectName: "messageMenu"

        Repeater {
            model: root.entries
            delegate: ButtonBase {
                id: entry
                required property var modelData
                objectName: "menuEntry-" + modelData.value
                width: root.entryWidth
                height: 38
                Accessible.name: modelData.label
                onClicked: root.answer(entry.modelData.value)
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
                    size: 20
                }
                Text {
                    anchors.left: glyph.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.label
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Item {
            visible: root.info.hasInfo === true
            width: root.entryWidth
            height: visible ? 9 : 0
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: parent.width - 16
                height: 1
                color: AppTheme.dark.hairline
            }
        }
        Item {
            objectName: "menuInfo"
            visible: root.info.hasInfo === true
            width: root.entryWidth
            height: visible ? 32 : 0
            MessageStatusMark {
                id: mark
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                status: root.info.infoStatus !== undefined ? root.info.infoStatus : 2
            }
            Text {
                objectName: "menuInfoTime"
                anchors.left: mark.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.info.infoTime !== undefined ? root.info.infoTime : ""
                color: AppTheme.dark.muted
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
    }
}

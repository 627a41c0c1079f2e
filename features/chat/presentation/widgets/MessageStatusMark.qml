import QtQuick
import Zentrel.Core

// An outgoing message's status: a clock while pending, one grey check when sent, two grey
// checks when delivered, two white ones when read, and a red mark for a part that could not be
// sent (tapping it sends it again), with a small cross beside it that deletes it unsent.
Item {
    id: root

    property int status: 1 // pending, sent, delivered, read
    property bool failed: false
    signal retry()
    signal discard()

    readonly property bool doubleCheck: !failed && status >= 2
    readonly property color checkColor: status === 3 ? "white" : AppTheme.dark.muted

    implicitWidth: failed ? 34 : doubleCheck ? 18 : 14
    implicitHeight: 14

    Icon {
        objectName: "statusPending"
        visible: root.status === 0 && !root.failed
        name: "schedule"
        size: 13
        width: 14
        height: 14
        color: AppTheme.dark.muted
    }
    Icon {
        objectName: "statusFailed"
        visible: root.failed
        name: "error"
        size: 14
        width: 14
        height: 14
        color: AppTheme.dark.destructive
        MouseArea {
            objectName: "statusFailedArea"
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.Button
            Accessible.name: AppStrings.sendAgainName
            onClicked: root.retry()
        }
    }
    Icon {
        objectName: "statusDiscard"
        visible: root.failed
        x: 20
        name: "close"
        size: 14
        width: 14
        height: 14
        color: AppTheme.dark.muted
        MouseArea {
            objectName: "statusDiscardArea"
            anchors.fill: parent
            anchors.margins: -3
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.Button
            Accessible.name: AppStrings.deleteText
            onClicked: root.discard()
        }
    }
    Icon {
        objectName: "statusCheck"
        visible: !root.failed && root.status >= 1
        name: "done"
        size: 14
        width: 14
        height: 14
        color: root.checkColor
    }
    Icon {
        objectName: "statusSecondCheck"
        visible: root.doubleCheck
        x: 5
        name: "done"
        size: 14
        width: 14
        height: 14
        color: root.checkColor
    }
}

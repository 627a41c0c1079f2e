import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Autoscroll
import Zentrel.Chat

// The list area: a progress indicator while loading, the empty text when there is nothing to
// show, otherwise the rows (with the desktop pinned section on top when one is given).
Item {
    id: root

    required property ChatsScreenState screen
    property DialogListModel model
    property DialogListModel pinnedModel: null
    property bool searchMode: false
    property bool compact: false

    readonly property int pinnedCount: pinnedModel ? pinnedModel.count : 0
    readonly property int rowCount: (model ? model.count : 0) + pinnedCount
    readonly property alias listView: list

    readonly property bool storageUnavailable: root.screen.storageUnavailable

    Spinner {
        objectName: "listSpinner"
        anchors.centerIn: parent
        visible: root.screen.isLoading && !root.storageUnavailable
    }

    StorageUnavailablePanel {
        visible: root.storageUnavailable && !root.compact
        anchors.centerIn: parent
        onRetry: root.screen.retryStorage()
    }

    Text {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !root.screen.isLoading && !root.storageUnavailable && root.rowCount === 0
        text: root.screen.isSearching ? AppStrings.noSearchResults : AppStrings.noDialogsYet
        color: AppTheme.dark.muted
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    // Under the list: the middle presses the rows leave reach it.
    MiddleClickAutoscroll {
        objectName: "dialogAutoscroll"
        anchors.fill: parent
        visible: list.visible
        flickable: list
        clock: root.screen.frameClock
    }

    ListView {
        id: list
        objectName: root.searchMode ? "searchList" : "dialogList"
        anchors.fill: parent
        visible: !root.screen.isLoading && !root.storageUnavailable && root.rowCount > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Rows show their selection themselves. A current item would make the view move an
        // invisible highlight after it at 400 px/s whenever rows shift, drawing frames for seconds.
        currentIndex: -1
        highlightFollowsCurrentItem: false
        model: root.model
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        header: root.pinnedCount > 0 ? pinnedHeader : null
        delegate: DialogListRow {
            screen: root.screen
            compact: root.compact
            searchMode: root.searchMode
        }
    }

    Component {
        id: pinnedHeader
        PinnedDialogsSection {
            width: list.width
            screen: root.screen
            model: root.pinnedModel
            compact: root.compact
            flickable: list
        }
    }
}

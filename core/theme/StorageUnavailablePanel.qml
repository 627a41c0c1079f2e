import QtQuick
import Zentrel.Core

// "Secure storage is unavailable" with a retry: what a screen shows instead of its content when
// the secure storage cannot give the signed-in account.
Column {
    id: root

    signal retry()

    objectName: "storageUnavailablePanel"
    width: Math.min(440, parent ? parent.width - 48 : 440)
    spacing: 24

    Text {
        objectName: "storageUnavailableText"
        width: parent.width
        text: AppStrings.secureStorageUnavailable
        color: "white"
        font.pixelSize: 18
        font.weight: 600
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    FilledButton {
        objectName: "retryButton"
        width: parent.width
        text: AppStrings.retry
        onClicked: root.retry()
    }
}

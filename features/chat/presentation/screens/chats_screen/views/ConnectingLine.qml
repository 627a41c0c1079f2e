import QtQuick
import Zentrel.Core

// "Connecting..." while the realtime connection is lost, under the dialog list's search field.
Text {
    objectName: "connectingLine"
    text: AppStrings.connecting
    color: AppTheme.dark.muted
    font.pixelSize: 13
    font.weight: Font.Medium
    elide: Text.ElideRight
    maximumLineCount: 1
}

import QtQuick
import Zentrel.Core

// One menu icon by name: font glyphs, plus the outlined push pin and sweep drawn as paths.
Item {
    id: root

    property string name
    property real size: 18
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    readonly property var outlines: ({
        "push_pin_outlined": "M14 4v5c0 1.12.37 2.16 1 3H9c.65-.86 1-1.9 1-3V4h4m3-2H7c-.55 0-1 .45-1 1s.45 1 1 1h1v5c0 1.66-1.34 3-3 3v2h5.97v7l1 1 1-1v-7H19v-2c-1.66 0-3-1.34-3-3V4h1c.55 0 1-.45 1-1s-.45-1-1-1z",
        "delete_sweep_outlined": "M15 16h4v2h-4zm0-8h7v2h-7zm0 4h6v2h-6zM3 18c0 1.1.9 2 2 2h6c1.1 0 2-.9 2-2V8H3v10zm2-8h6v8H5v-8zm5-6H6L5 5H2v2h12V5h-3z"
    })

    Icon {
        anchors.centerIn: parent
        visible: !(root.name in root.outlines)
        name: visible ? root.name : ""
        size: root.size
        color: root.color
    }
    PathIcon {
        anchors.centerIn: parent
        visible: root.name in root.outlines
        path: visible ? root.outlines[root.name] : ""
        size: root.size
        color: root.color
    }
}

import QtQuick

Rectangle {
    color: "#2F2E33"
}

import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property RestorePhraseScreenState state

    color: AppTheme.dark.screenBackground

    AppTitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: AppStrings.isRu ? "Войти" : "Sign in"
        showBack: true
        onBack: screen.state.back()
    }

    Item {
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottomMargin: bottomMessage.reservedHeight

        Column {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            spacing: 16

            Text {
                text: AppStrings.enterPhrase
                color: AppTheme.dark.headlineSmallColor
                font.pixelSize: AppTheme.dark.headlineSmallSize
                font.weight: AppTheme.dark.headlineSmallWeight
            }

            Rectangle {
                id: box
                objectName: "phraseInputBox"
                width: parent.width
                // Grows with the text up to four lines, then scrolls.
                height: Math.min(input.implicitHeight, input.topPadding + input.bottomPadding
                                 + 4 * fontInfo.height) + 16
                radius: AppTheme.dark.cornerRadius
                color: AppTheme.dark.raisedSurface
                border.width: 1
                border.color: AppTheme.dark.hairline

                FontMetrics {
                    id: fontInfo
                    font: input.font
                }

                Flickable {
                    id: flick
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    contentWidth: width
                    contentHeight: input.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds

                    // The surrounding box is the field's frame.
                    TextArea.flickable: AppTextArea {
                        id: input
                        objectName: "phraseInput"
                        onTextChanged: screen.state.text = text
                        placeholderText: AppStrings.enterPhrase
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 8
                        bottomPadding: 8
                        background: null
                        focus: true
                    }
                }
            }
        }

        FilledButton {
            objectName: "continueButton"
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            text: AppStrings.continueText
            onClicked: screen.state.restore()
        }
    }

    BottomMessage {
        id: bottomMessage
        message: screen.state.message
    }
}

import QtQuick
import Zentrel.Core

// Text whose lines are `lineHeightFactor` × its font size apart, with the glyphs placed in their
// line boxes the way the design measures them. Qt's own proportional line height multiplies the
// font's line spacing instead, which sets message lines a third too far apart.
Text {
    property real lineHeightFactor: 1

    lineHeightMode: Text.FixedHeight
    lineHeight: AppTheme.lineHeight(font.pixelSize, lineHeightFactor)
    topPadding: AppTheme.leadingAbove(font, lineHeightFactor)
    // Keeps the item exactly as tall as its line boxes.
    bottomPadding: -topPadding
}

#pragma once
// The tool's pictures: its own icon, the three tool-button images and the tree's
// nine images. The icon is drawn here (resources/icons); the others are taken from the
// desktop's icon theme with the style's icons in reserve.
#include <QIcon>
#include <QList>

QIcon ToolIcon();

// Quit, refresh, save.
QList<QIcon> ToolButtonImages();

// By tree image index.
QList<QIcon> TreeImages();

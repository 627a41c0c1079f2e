#pragma once

#include "picked_image.h"

#include <QString>

// What the profile screen says about a picked file it cannot use, in the current language.
QString pickedImageProblemText(PickedImage::Problem problem);

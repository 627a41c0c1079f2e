/*
 * Turns the reason a picked image was refused into a Russian or English sentence, reading the
 * language at each call.
 */
#include "picked_image_texts.h"

#include "app_strings.h"

QString pickedImageProblemText(PickedImage::Problem problem) {
  const bool ru = AppStrings::instance()->isRu();
  switch (problem) {
  // The limits are spelled out inside the literals, so a change to the limits in PickedImage does
  // not reach these texts.
  case PickedImage::Problem::fileTooLarge:
    return ru ? QStringLiteral("Файл больше 20 МБ. Выберите фото поменьше")
              : QStringLiteral("The file is larger than 20 MB. Choose a smaller photo");
  case PickedImage::Problem::tooManyPixels:
    return ru ? QStringLiteral("Изображение больше 8192 пикселей по стороне. Выберите фото поменьше")
              : QStringLiteral("The image is larger than 8192 pixels on a side. Choose a smaller photo");
  case PickedImage::Problem::unreadable:
    return ru ? QStringLiteral("Не удалось открыть изображение") : QStringLiteral("The image could not be opened");
  case PickedImage::Problem::none:
    break;
  }
  return {};
}

#pragma once

// The bytes of a PNG image of the given size, filled with one colour: what an image server of a test
// answers, or a picture file a test writes.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

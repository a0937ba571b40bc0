/*
 * A widget that paints a folder on the left, a disk on the right and a sheet travelling between
 * them. A 60 ms timer drives the picture: each tick advances frame_ modulo 24 and repaints, so one
 * crossing takes about 24 × 60 = 1440 ms. start resets to frame 0, shows the widget and raises it
 * above its siblings before starting the timer. stop halts the timer and hides the widget.
 */
#include "updater/copy_animation.h"

#include <QPainter>
#include <QPainterPath>

namespace updater {

namespace {
constexpr int kFrames = 24;
}

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(60);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
  // Hidden from construction until start is called.
  hide();
}

void CopyAnimation::start() {
  frame_ = 0;
  show();
  raise();
  timer_.start();
}

void CopyAnimation::stop() {
  timer_.stop();
  hide();
}

void CopyAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  const int h = height();
  const int w = width();
  // The folder on the left.
  const QRectF folder(6, h / 2.0 - 9, 26, 18);
  p.setPen(QColor(150, 110, 20));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(folder.adjusted(0, 3, 0, 0));
  p.drawRect(QRectF(folder.left(), folder.top(), 11, 4));
  // The disk on the right.
  const QRectF disk(w - 30, h / 2.0 - 11, 22, 22);
  p.setPen(QColor(40, 40, 80));
  p.setBrush(QColor(70, 90, 160));
  p.drawRoundedRect(disk, 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(disk.left() + 5, disk.top() + 2, 12, 7));
  // The sheet on its way, rising and falling along an arc.
  const double t = static_cast<double>(frame_) / (kFrames - 1);
  const double x = folder.right() + t * (disk.left() - folder.right() - 12);
  const double y = h / 2.0 - 8 - 10 * (1 - (2 * t - 1) * (2 * t - 1));
  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(x, y, 12, 15));
  p.drawLine(QPointF(x + 3, y + 5), QPointF(x + 9, y + 5));
  p.drawLine(QPointF(x + 3, y + 9), QPointF(x + 9, y + 9));
}

}  // namespace updater

// The animation shown over the update button while files are copied: a sheet moving
// from a folder to a disk. Drawn in code, so there is no animation file to miss.
#pragma once

#include <QTimer>
#include <QWidget>

namespace updater {

class CopyAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit CopyAnimation(QWidget* parent = nullptr);
  // Shows the animation and starts it from its first frame.
  void start();
  // Stops and hides it.
  void stop();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace updater

/*
 * Builds the Qt window in fixed pixel geometry: a painted header band, a group of four
 * caption-and-gauge rows with the button, a hidden database group and export button, and a status
 * label along the bottom. The first show queues startUp, which fills the labels from the run
 * context. A click runs the whole month synchronously, and the UserInterface methods the core
 * calls meanwhile update widgets and process pending events so the window keeps painting.
 */
#include "ui/window/main_window.h"

#include <QApplication>
#include <algorithm>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "text/text.h"

namespace gen {

namespace {

const QColor kHeaderBlue(51, 125, 217);
const QColor kHeaderStrip(30, 89, 162);

// The explicit length is needed because a string_view need not end in a null.
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The blue header band with its picture, its two texts and the darker strip.
class HeaderBand : public QWidget {
 public:
  explicit HeaderBand(QWidget* parent) : QWidget(parent) { setObjectName("header"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Antialiasing smooths the rounded document and the slanted tick.
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kHeaderBlue);
    p.fillRect(QRect(0, height() - 5, width(), 5), kHeaderStrip);
    // The picture: a small document with a check mark.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(14, 10, 30, 38), 3, 3);
    p.setPen(QPen(kHeaderBlue, 3));
    p.drawLine(20, 30, 27, 37);
    p.drawLine(27, 37, 38, 20);
    p.setPen(Qt::white);
    QFont big("Calibri", 16, QFont::Bold);
    QFont small("Calibri", 12, QFont::Bold);
    p.setFont(small);
    p.drawText(QRect(56, 6, width() - 60, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Bem vinda a nova geração do SIM"));
    p.setFont(big);
    p.drawText(QRect(56, 26, width() - 60, 26), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Geração"));
  }
};

// Makes one flat gauge 6 pixels high at y in its group's coordinates, with no percentage text.
QProgressBar* makeGauge(QWidget* parent, const char* name, int y) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  bar->setGeometry(7, y, 386, 6);
  bar->setTextVisible(false);
  bar->setRange(0, 1);  // an empty track (a range of 0..0 would show a busy bar)
  bar->setValue(0);
  bar->setStyleSheet(
      "QProgressBar { border: none; background: rgb(235,235,235); }"
      "QProgressBar::chunk { background: rgb(150,150,150); }");
  return bar;
}

}  // namespace

// CustomizeWindowHint together with WindowTitleHint gives a title bar without the default
// title-bar buttons. ctx_ is given this window as its UserInterface.
MainWindow::MainWindow(Arguments args, paths::DriveMap drives, MonthSteps& month, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(std::make_unique<RunContext>(std::move(args), *this, std::move(drives))),
      month_(month) {
  setObjectName("TfrmMain");
  setWindowTitle(QString::fromUtf8("Nova versão S.I.M  (Versão 25.03-A)"));
  setFixedSize(420, 325);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Tahoma where it is installed; otherwise narrow faces, so the long captions fit.
  QFont font("Tahoma", 8);
  font.setFamilies({"Tahoma", "Liberation Sans", "DejaVu Sans Condensed", "Arial"});
  setFont(font);

  auto* header = new HeaderBand(this);
  header->setGeometry(0, 0, 420, 60);

  auto* group = new QGroupBox(QString::fromUtf8("[  Andamento da geração   ]"), this);
  group->setObjectName("grpAndamento");
  group->setGeometry(10, 66, 400, 232);
  struct Row {
    GaugeId id;
    const char* name;
  } rows[] = {{GaugeId::AP, "barraAP"}, {GaugeId::IR, "barraIR"}, {GaugeId::AFCR, "BarraAFCR"}, {GaugeId::FP, "barraFP"}};
  // y is in the group's coordinates: the captions sit at 20, 56, 92 and 128, each with its bar 16
  // pixels below.
  int y = 20;
  for (const Row& r : rows) {
    auto* caption = new QLabel(fromUtf8(gaugeCaption(r.id)), group);
    caption->setObjectName(QString("lbl") + r.name);
    caption->setGeometry(7, y, 386, 14);
    gauges_[static_cast<int>(r.id)] = makeGauge(group, r.name, y + 16);
    y += 36;
  }
  button_ = new QPushButton(QString::fromUtf8("Iniciar geração"), group);
  button_->setObjectName("btnGerarSIM");
  button_->setGeometry(119, 170, 161, 50);
  connect(button_, &QPushButton::clicked, this, [this] { runGeneration(); });

  // Never shown: the database group and the export button.
  auto* dbGroup = new QGroupBox(QString::fromUtf8("  Informações do banco de dados"), this);
  dbGroup->setObjectName("grpBanco");
  // This lies below the window's 325-pixel height and is hidden, yet its labels still receive the
  // start-up state in refreshStartUpState.
  dbGroup->setGeometry(10, 330, 400, 60);
  dbGroup->setVisible(false);
  new QLabel("Status......:", dbGroup);
  statusBD_ = new QLabel("OFF", dbGroup);
  statusBD_->setObjectName("lblStatusBD");
  statusBD_->move(80, 0);
  auto* pathCaption = new QLabel("Caminho..:", dbGroup);
  pathCaption->move(0, 20);
  pathBD_ = new QLabel(dbGroup);
  pathBD_->setObjectName("lblCaminhoBD");
  pathBD_->move(80, 20);
  auto* exportButton = new QPushButton("Exportar", this);
  exportButton->setObjectName("btnExportar");
  exportButton->setGeometry(430, 10, 75, 25);
  exportButton->setVisible(false);

  statusPanel_ = new QLabel(this);
  statusPanel_->setObjectName("statusPanel");
  statusPanel_->setGeometry(0, 303, 420, 22);
  statusPanel_->setAlignment(Qt::AlignCenter);
  statusPanel_->setStyleSheet("QLabel { border-top: 1px solid rgb(210,210,210); background: rgb(240,240,240); }");

  // Centres the window on the primary screen's usable area. With no screen, the position is left
  // to the system.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The zero-delay timer runs startUp from the event loop once the show is processed. The check is
  // repeated because the window may be shown again before the queued call runs, and only one
  // start-up may happen.
  if (!started_) QTimer::singleShot(0, this, [this] {
      if (!started_) startUp();
    });
}

void MainWindow::startUp() {
  // started_ is set first, so a queued call that follows a direct call does nothing. An exception
  // from month_.startUp is not caught here.
  started_ = true;
  month_.startUp(*ctx_);
  refreshStartUpState();
}

void MainWindow::refreshStartUpState() {
  // databaseOn picks ON in green or OFF in red. The client's name is converted from CP-1252 for
  // the status label.
  statusBD_->setText(ctx_->databaseOn() ? "ON" : "OFF");
  statusBD_->setStyleSheet(ctx_->databaseOn() ? "color: green;" : "color: red;");
  pathBD_->setText(fromUtf8(text::forDisplay(ctx_->args().databasePath())));
  statusPanel_->setText(fromUtf8(text::cp1252ToUtf8(ctx_->clientName())));
}

RunOutcome MainWindow::runGeneration() {
  // Disabling the button first means clicks during the run, reached through processEvents, cannot
  // start another run. There is no other guard.
  button_->setEnabled(false);
  const RunOutcome outcome = month_.run(*ctx_);
  emit runFinished(outcome);
  if (outcome == RunOutcome::Completed) close();  // the last window: the application ends
  return outcome;
}

QProgressBar* MainWindow::gauge(GaugeId id) const { return gauges_[static_cast<int>(id)]; }

void MainWindow::showMessage(std::string_view message, std::string_view caption, Icon icon) {
  QMessageBox box(this);
  box.setWindowTitle(fromUtf8(caption.empty() ? std::string_view(kProgramCaption) : caption));
  box.setText(fromUtf8(text::forDisplay(message)));
  switch (icon) {
    case Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case Icon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case Icon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case Icon::None:
      break;
  }
  box.exec();
}

std::size_t MainWindow::ask(std::string_view message, std::string_view caption, const std::vector<std::string>& choices,
                            std::size_t unattended) {
  // Adds one ActionRole button per choice, and Esc presses the unattended button when it exists.
  // Any close that matches no button gives unattended. For example, with choices A, B, C and
  // unattended 1, Esc returns 1 and a click on C returns 2.
  QMessageBox box(this);
  box.setWindowTitle(fromUtf8(caption.empty() ? std::string_view(kProgramCaption) : caption));
  box.setText(fromUtf8(text::forDisplay(message)));
  box.setIcon(QMessageBox::Warning);
  std::vector<QAbstractButton*> buttons;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    QPushButton* b = box.addButton(fromUtf8(choices[i]), QMessageBox::ActionRole);
    b->setObjectName(QString("choice%1").arg(i));
    buttons.push_back(b);
  }
  if (unattended < buttons.size()) box.setEscapeButton(buttons[unattended]);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return i;
  return unattended;
}

void MainWindow::showError(std::string_view message) { showMessage(message, kProgramCaption, Icon::Error); }

void MainWindow::gaugeChanged(GaugeId id, int position, int maximum) {
  QProgressBar* bar = gauge(id);
  bar->setRange(0, std::max(maximum, 1));  // a maximum of 0 leaves the track empty
  bar->setValue(position);
}

void MainWindow::processEvents() { QCoreApplication::processEvents(); }

void MainWindow::showStatus(std::string_view message) {
  // An empty message puts the client's name back. Processing events right away lets the new text
  // paint before the next step.
  statusPanel_->setText(message.empty() ? fromUtf8(text::cp1252ToUtf8(ctx_->clientName()))
                                        : fromUtf8(text::forDisplay(message)));
  QCoreApplication::processEvents();
}

}  // namespace gen

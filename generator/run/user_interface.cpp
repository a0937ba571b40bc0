/*
 * Gives each progress gauge its window caption, and keeps a Gauge's position within its maximum.
 * Every start and every advance is published to the front end.
 */
#include "run/user_interface.h"

#include <algorithm>
#include <limits>

namespace gen {

std::string_view gaugeCaption(GaugeId gauge) {
  switch (gauge) {
    case GaugeId::AP:
      return "AP - Agentes públicos municipais";
    case GaugeId::IR:
      return "IR - Items remuneratórios";
    case GaugeId::AFCR:
      return "AF - Agentes públicos da folha e CR - Concessão de itens remuneratórios";
    case GaugeId::FP:
      return "FP - Folha de pagamento";
  }
  return "";
}

void Gauge::start(long long maximum) {
  // A count above the int range is clipped to INT_MAX and a negative one to 0; min(1, maximum)
  // starts a gauge with maximum 0 at position 0.
  maximum_ = static_cast<int>(std::clamp<long long>(maximum, 0, std::numeric_limits<int>::max()));
  position_ = std::min(1, maximum_);
  publish();
}

void Gauge::advance() {
  // At the maximum the position stays put, but the state is still published, so a row beyond the
  // count still reaches the front end.
  if (position_ < maximum_) ++position_;
  publish();
}

void Gauge::publish() { ui_.gaugeChanged(id_, position_, maximum_); }

}  // namespace gen

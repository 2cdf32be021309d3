// Assigning the alarm's level lights the lamp, arming it makes the siren wail.
#include <iostream>

#include "mode_support.h"
#include "lamp.H"
#include "siren.H"
#include "alarm.H"
#include "alarm_status_type_refinement.H"
#include "alarm_status_constraint_LEVEL_updates_lamp.H"
#include "alarm_status_constraint_ARMED_updates_siren.H"
#include "lamp_console.h"
#include "meter_probe.h"

namespace {

struct alarm_base : alarm {
  typedef ::alarm alarm;
};
typedef alarm_status_type_refinement<alarm_base> refined;
typedef alarm_status_constraint_LEVEL_updates_lamp<refined> with_lamp;
typedef alarm_status_constraint_ARMED_updates_siren<with_lamp> panel;

class ConsoleSiren : public siren::SIREN {
 public:
  void wail() override { std::cout << "siren: wail\n"; }
};

}  // namespace

int main() {
  panel::LEVEL level(0);
  panel::ARMED armed(false);
  ConsoleSiren horn;
  level.initializeConstraint(&consoleLamp());
  armed.initializeConstraint(&horn);
  level = 2;
  armed = true;
  std::cout << "level " << level.get() << ", meter is an interface: " << meterIsAnInterface()
            << "\n";
  return 0;
}

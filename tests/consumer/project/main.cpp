// Assigning the alarm's level lights the lamp, once a lamp is given.
#include <iostream>

#include "mode_support.h"
#include "lamp.H"
#include "alarm.H"
#include "alarm_status_type_refinement.H"
#include "alarm_status_constraint_LEVEL_updates_lamp.H"
#include "lamp_console.h"
#include "meter_probe.h"

namespace {

struct alarm_base : alarm {
  typedef ::alarm alarm;
};
typedef alarm_status_type_refinement<alarm_base> refined;
typedef alarm_status_constraint_LEVEL_updates_lamp<refined> panel;

}  // namespace

int main() {
  panel::LEVEL level(0);
  level = 1;  // no lamp yet
  level.initializeConstraint(&consoleLamp());
  level = 2;
  std::cout << "level " << level.get() << ", meter is an interface: " << meterIsAnInterface()
            << "\n";
  return 0;
}

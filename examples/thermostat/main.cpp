// Stacks the generated layers of the sensor and shows its triggers firing.
#include <iostream>

#include "mode_support.h"

// The providers' interface classes come first: the trigger layers name them.
#include "display.H"
#include "heater.H"
#include "sensor.H"
#include "sensor_status_type_refinement.H"
#include "sensor_status_constraint_TEMPERATURE_updates_display.H"
#include "sensor_status_constraint_SETPOINT_updates_heater.H"

namespace {

// The bottom of the stack: a layer that holds class sensor by its name, as
// each refinement layer holds it for the layer above.
struct sensor_base : sensor {
  typedef ::sensor sensor;
};

// Each layer refines the classes of the layer below it.
typedef sensor_status_type_refinement<sensor_base> refined;
typedef sensor_status_constraint_TEMPERATURE_updates_display<refined> with_display;
typedef sensor_status_constraint_SETPOINT_updates_heater<with_display> thermostat;

// The providers implement the services that their interface classes declare.
class console_display : public display::DISPLAY {
 public:
  explicit console_display(const thermostat::TEMPERATURE& shown) : shown(shown) {}
  void refresh() override { std::cout << "display: temperature is " << shown.get() << "\n"; }

 private:
  const thermostat::TEMPERATURE& shown;
};

class console_heater : public heater::HEATER {
 public:
  explicit console_heater(const thermostat::SETPOINT& target) : target(target) {}
  void adjust() override { std::cout << "heater: set point is " << target.get() << "\n"; }

 private:
  const thermostat::SETPOINT& target;
};

}  // namespace

int main() {
  thermostat::TEMPERATURE temperature(20);
  thermostat::SETPOINT setpoint(21.0);
  console_display display(temperature);
  console_heater heater(setpoint);

  temperature = 21;  // no provider yet: nothing fires
  temperature.initializeConstraint(&display);
  setpoint.initializeConstraint(&heater);

  temperature = 22;
  setpoint = 21.5;
  std::cout << "(no assignment, no trigger)\n";
  temperature = 23;
  return 0;
}

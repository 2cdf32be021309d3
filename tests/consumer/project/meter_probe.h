#ifndef ALARM_PANEL_METER_PROBE_H
#define ALARM_PANEL_METER_PROBE_H

// Whether meter's interface class is abstract, as it declares a service;
// compiled in a file of its own, the one that includes meter.H.
bool meterIsAnInterface();

#endif

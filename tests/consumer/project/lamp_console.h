#ifndef ALARM_PANEL_LAMP_CONSOLE_H
#define ALARM_PANEL_LAMP_CONSOLE_H

// A lamp that prints when it is lit. Include lamp.H first.
lamp::LAMP& consoleLamp();

#endif

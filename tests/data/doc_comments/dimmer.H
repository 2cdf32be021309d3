#ifndef DIMMER_H
#define DIMMER_H

/// A dimmer, whose level drives the lamp.
class dimmer { 
 public  : 
  /// How bright a lamp is, from 0 (off) to 10.
  /// The dimmer's setting.
  typedef status < int > LEVEL;
  /// A count of steps.
  /// How far it has turned.
  typedef status < unsigned > STEPS;


  class DIMMER { 
   public  : 
  } ;
} ;

#endif

#ifndef PANEL_H
#define PANEL_H

class panel { 
 public  : 
  typedef status < unsigned long > STATUS_Z;
  typedef status < int > STATUS_A;


  class PANEL { 
   public  : 
    virtual void stop() = 0;
    virtual bool start() = 0;
  } ;
} ;

#endif

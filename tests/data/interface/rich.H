#ifndef PANEL_H
#define PANEL_H

class Panel { 
 public  : 
  typedef status < unsigned long > STATUS_Z;
  typedef status < std::vector<int> > STATUS_A;


  class PANEL { 
   public  : 
    virtual bool start(int count, const char* label) = 0;
    virtual void stop() = 0;
    virtual STATUS_Z reset(STATUS_A level, raw) = 0;
  } ;
} ;

#endif

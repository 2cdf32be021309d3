#ifndef PANEL_STATUS_CONSTRAINT_LEVEL_UPDATES_MONITOR_H
#define PANEL_STATUS_CONSTRAINT_LEVEL_UPDATES_MONITOR_H

template  < typename MIXIN_LAYER_PARAMETER > 
class panel_status_constraint_Level_updates_monitor :  public MIXIN_LAYER_PARAMETER { 
 public  : 
  class Level :  public MIXIN_LAYER_PARAMETER::Level { 
   public  : 
    typedef typename MIXIN_LAYER_PARAMETER::Level  SUPERCLASS_Level;
    typedef typename SUPERCLASS_Level::DATATYPE  DATATYPE;

    Level( const DATATYPE& d) : 
      MIXIN_LAYER_PARAMETER::Level(d), 
      displayP(0)
       { } 

    virtual ~Level() { } 

    void operator=( const DATATYPE& d)
     { 
      SUPERCLASS_Level::operator=(d);
      if(displayP) { 
        displayP->refresh();
      } 
    } 

    void initializeConstraint(display::DISPLAY* ptr )
     { displayP = ptr ;} 
   private  : 
    display::DISPLAY* displayP;

  } ;
} ;

#endif

#ifndef DIMMER_STATUS_CONSTRAINT_LEVEL_UPDATES_LAMP_H
#define DIMMER_STATUS_CONSTRAINT_LEVEL_UPDATES_LAMP_H

/// Makes the lamp shine whenever the dimmer's level is set.
template  < typename MIXIN_LAYER_PARAMETER > 
class dimmer_status_constraint_LEVEL_updates_lamp :  public MIXIN_LAYER_PARAMETER { 
 public  : 
  class LEVEL :  public MIXIN_LAYER_PARAMETER::LEVEL { 
   public  : 
    typedef typename MIXIN_LAYER_PARAMETER::LEVEL  SUPERCLASS_LEVEL;
    typedef typename SUPERCLASS_LEVEL::DATATYPE  DATATYPE;

    LEVEL( const DATATYPE& d) : 
      MIXIN_LAYER_PARAMETER::LEVEL(d), 
      lampP(0)
       { } 

    virtual ~LEVEL() { } 

    void operator=( const DATATYPE& d)
     { 
      SUPERCLASS_LEVEL::operator=(d);
      if(lampP) { 
        lampP->shine();
      } 
    } 

    void initializeConstraint(lamp::LAMP* ptr )
     { lampP = ptr ;} 
   private  : 
    lamp::LAMP* lampP;

  } ;
} ;

#endif

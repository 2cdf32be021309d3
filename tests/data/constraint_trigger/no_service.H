#ifndef SB_STATUS_CONSTRAINT_STATUS_POSITION_UPDATES_VP_H
#define SB_STATUS_CONSTRAINT_STATUS_POSITION_UPDATES_VP_H

template  < typename MIXIN_LAYER_PARAMETER > 
class sb_status_constraint_STATUS_POSITION_updates_vp :  public MIXIN_LAYER_PARAMETER { 
 public  : 
  class STATUS_POSITION :  public MIXIN_LAYER_PARAMETER::STATUS_POSITION { 
   public  : 
    typedef typename MIXIN_LAYER_PARAMETER::STATUS_POSITION  SUPERCLASS_STATUS_POSITION;
    typedef typename SUPERCLASS_STATUS_POSITION::DATATYPE  DATATYPE;

    STATUS_POSITION( const DATATYPE& d) : 
      MIXIN_LAYER_PARAMETER::STATUS_POSITION(d), 
      P(0)
       { } 

    virtual ~STATUS_POSITION() { } 

    void operator=( const DATATYPE& d)
     { 
      SUPERCLASS_STATUS_POSITION::operator=(d);
      if(P) { 
        P->;
      } 
    } 

    void initializeConstraint(::* ptr )
     { P = ptr ;} 
   private  : 
    ::* P;

  } ;
} ;

#endif

#ifndef SB_STATUS_TYPE_REFINEMENT_H
#define SB_STATUS_TYPE_REFINEMENT_H

template  < typename MIXIN_LAYER_PARAMETER > 
class sb_status_type_refinement :  public MIXIN_LAYER_PARAMETER { 
 public  : 
    typedef typename MIXIN_LAYER_PARAMETER::STATUS_POSITION  SUPERCLASS_STATUS_POSITION;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::STATUS_POSITION > STATUS_POSITION;
    typedef typename MIXIN_LAYER_PARAMETER::sb  sb;

} ;

#endif

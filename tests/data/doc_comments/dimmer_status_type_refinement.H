#ifndef DIMMER_STATUS_TYPE_REFINEMENT_H
#define DIMMER_STATUS_TYPE_REFINEMENT_H

template  < typename MIXIN_LAYER_PARAMETER > 
class dimmer_status_type_refinement :  public MIXIN_LAYER_PARAMETER { 
 public  : 
    typedef typename MIXIN_LAYER_PARAMETER::LEVEL  SUPERCLASS_LEVEL;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::LEVEL > LEVEL;
    typedef typename MIXIN_LAYER_PARAMETER::STEPS  SUPERCLASS_STEPS;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER::STEPS > STEPS;
    typedef typename MIXIN_LAYER_PARAMETER::dimmer  dimmer;

} ;

#endif
